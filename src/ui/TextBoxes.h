#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vorendel::ui {

// Multi-line boxes hold line breaks as LF; the system's texts hold CR LF.
// For a box the system fills with lines of its own (the status lines).
QString plainTextWithCrLf(const QPlainTextEdit *box);

// A multi-line box that gives back the text it was given, byte for byte,
// except where the person changed it.
//
// A text read from a file may end lines in other ways than CR LF: a lone CR
// or a lone LF from another tool (and, pasted or made by other programs, the
// paragraph separator U+2029 or U+FDD0 and U+FDD1, which the box also takes
// as line breaks). The box shows each of them as a line break and knows no
// difference between them. The keeper remembers, for every line break in the
// box, what it was in the text, follows each change of the box, and gives a
// line break the person made (Enter, Shift+Enter, a paste) as CR LF.
//
// A change is located within the stretch the document reports as changed,
// by comparing that stretch before and after it from both ends, with the
// report's start settling where a new line break stands beside an old one.
// The work a change costs grows with the stretch, never with the text: the
// text is put together only when it is asked for. Undo after deleting an old
// line break brings it back as CR LF: the box's undo cannot be followed.
class KeptLineBreaks final : public QObject {
public:
    // Watches the box, as its child.
    explicit KeptLineBreaks(QPlainTextEdit *box);

    void setText(const QString &text);
    // Up to date in any handler of the box's textChanged: the document
    // reports its change before it says that the text changed. Put together
    // at the first call after a change.
    const QString &text() const;

    // A measure of the text that each change updates by the difference,
    // such as the characters a person counts. It must be a sum over the
    // text's units in which a unit's share depends on itself and the unit
    // before it only (a surrogate pair, say), so that measuring the changed
    // stretch with a unit of each side tells the difference.
    using Measure = std::function<qint64(QStringView)>;
    void measureWith(Measure measure);
    // The measure of text(), without putting the text together.
    qint64 measured() const { return m_measured; }

    // What a line break was in the text.
    enum class LineBreak : char { CrLf, Cr, Lf, ParagraphSeparator, FrameStart, FrameEnd };

private:
    void followChange(int position, int removed, int added);
    void rebuildText() const;
    // The text of a stretch of the box holding the line breaks from that
    // one on, with a unit of the box on each side when there is one.
    QString stretchText(QStringView boxText, qsizetype from, qsizetype length, size_t firstBreak,
                        const std::vector<LineBreak> &breaks) const;

    QPlainTextEdit *m_box;
    bool m_filling = false;
    // The box's text as the document holds it (U+2029 at each line break),
    // and what each of its line breaks stands for, in order.
    QString m_boxText;
    std::vector<LineBreak> m_breaks;
    Measure m_measure;
    qint64 m_measured = 0;
    mutable QString m_text;
    mutable bool m_textStale = false;
};

// Tab and Shift+Tab leave a multi-line box for the next and the previous
// control, as they leave every other control, so no window traps the
// keyboard. Ctrl+Tab types a tab character into an editable box, as in a
// multi-line box of a Windows dialog; tabs in the text stay as they are.
void passTabToNextControl(QPlainTextEdit *box);

// A box for a part of a page template (the format settings' header, loop
// and footer, the site settings' index): a child of the parent, lines
// never wrapped, its vertical scroll bar always shown, Tab leaving it as
// passTabToNextControl says, and the name it is read out by.
QPlainTextEdit *templateBox(QWidget *parent, const QString &accessibleName);

// The title box: one line, whatever its length. A file's title is shown
// whole (a line edit cuts at 32,767 characters by default, and the cut title
// would be saved), and line breaks that the person pastes become spaces, so
// the title stays the entry file's first line.
void makeWholeLineBox(QLineEdit *box);

}  // namespace vorendel::ui
