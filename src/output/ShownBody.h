#pragma once

#include <QString>

#include <optional>

namespace vorendel::output {

// A body as "%S" inserts it: with ReturnToBR each line break becomes
// "<BR>", CR LF and the lone LF of a file made by another tool alike (an LF
// belongs to the pair of the CR just before it). The body is looked at once
// when this is made, for its length as shown and whether it holds a '%'
// (a placeholder) or a '[' (a picture marker); the "<BR>" text itself is
// made only as it is appended, so a page copies each body once, into the
// page.
class ShownBody {
public:
    ShownBody() = default;

    // Nullopt when the body as shown would pass `limit`.
    static std::optional<ShownBody> of(const QString &body, bool returnToBR, qsizetype limit);
    // A text shown as it stands: one whose line breaks are marks already.
    static ShownBody asItStands(const QString &text);

    qsizetype size() const { return m_size; }
    bool holdsPercent() const { return m_percent; }
    bool holdsBracket() const { return m_bracket; }

    void appendTo(QString &page) const;
    QString text() const;

private:
    QString m_source;
    qsizetype m_size = 0;
    bool m_marksLineFeeds = false;
    bool m_percent = false;
    bool m_bracket = false;
};

}  // namespace vorendel::output
