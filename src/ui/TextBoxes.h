#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QLineEdit;
class QPlainTextEdit;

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
// A change is located by comparing the box's text before and after it, from
// both ends, with the document's own report of where it began to settle
// where a new line break stands beside an old one. Undo after deleting an old
// line break brings it back as CR LF: the box's undo cannot be followed.
class KeptLineBreaks final : public QObject {
public:
    // Watches the box, as its child.
    explicit KeptLineBreaks(QPlainTextEdit *box);

    void setText(const QString &text);
    // Up to date in any handler of the box's textChanged: the document
    // reports its change before it says that the text changed.
    const QString &text() const { return m_text; }

    // What a line break was in the text.
    enum class LineBreak : char { CrLf, Cr, Lf, ParagraphSeparator, FrameStart, FrameEnd };

private:
    void followChange(int position);
    void rebuildText();

    QPlainTextEdit *m_box;
    bool m_filling = false;
    // The box's text as the document holds it (U+2029 at each line break),
    // and what each of its line breaks stands for, in order.
    QString m_boxText;
    std::vector<LineBreak> m_breaks;
    QString m_text;
};

// Tab and Shift+Tab leave a multi-line box for the next and the previous
// control, as they leave every other control, so no window traps the
// keyboard. Ctrl+Tab types a tab character into an editable box, as in a
// multi-line box of a Windows dialog; tabs in the text stay as they are.
void passTabToNextControl(QPlainTextEdit *box);

// The title box: one line, whatever its length. A file's title is shown
// whole (a line edit cuts at 32,767 characters by default, and the cut title
// would be saved), and line breaks that the person pastes become spaces, so
// the title stays the entry file's first line.
void makeWholeLineBox(QLineEdit *box);

}  // namespace vorendel::ui
