#pragma once

#include "Placeholders.h"
#include "ShownBody.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace vorendel::output {

// A page's loop template, worked out once for all its day blocks: the
// places its own placeholders give to each field, found by expanding it
// once with a stand-in for every field. A day whose values can make no new
// placeholder (no '%' in them, none left at the title's end) is then the
// template's text with each field put in its place, and its title
// expanded on its own, as the later passes would expand it in place (a
// title worked out the same way, once for as long as the days share it);
// any other day, or a template where a '%' stands right before a field,
// goes through expandLoop. Either way the block is what expandLoop makes.
class LoopTemplate {
public:
    explicit LoopTemplate(const QString &loop);

    // The day's block appended to `page`; false, and the page as it was,
    // when it would pass `limit` at some pass.
    [[nodiscard]] bool appendTo(QString &page, const DayFields &day, const MonthFields &month, qsizetype limit);
    // The same with the day's body as shown, in place of day.bodyText: a
    // block put together directly appends the body as it is shown, which
    // copies it once.
    [[nodiscard]] bool appendTo(QString &page, const DayFields &day, const ShownBody &body, const MonthFields &month,
                                qsizetype limit);

private:
    enum Field { Body, Title, Day, Month, Year, Weekday, EraName, EraYear, Fields };
    // A run of the template's own text, or a field's place.
    struct Segment {
        QStringView text;
        int field = -1;
    };

    // The template of one title: what "%T" gives it, the passes after
    // "%T" expanding the title's own placeholders.
    LoopTemplate(const QString &loop, const QString &title);

    bool appendDirectly(QString &page, const DayFields &day, const ShownBody &body, const MonthFields &month,
                        qsizetype limit);
    // The day's title as the passes after "%T" leave it.
    std::optional<QString> expandedTitle(const DayFields &day, const MonthFields &month, qsizetype limit);

    QString m_loop;
    QString m_title;     // of a title's template
    QString m_expanded;  // the loop expanded with the stand-ins; the segments lie in it
    std::vector<Segment> m_segments;
    int m_fieldCount = 0;
    bool m_hasTitle = false;
    bool m_direct = false;
    std::unique_ptr<LoopTemplate> m_titleTemplate;  // of the last title with a '%'
};

}  // namespace vorendel::output
