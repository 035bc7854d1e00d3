#include "TextBoxes.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace vorendel::ui {

namespace {

using LineBreak = KeptLineBreaks::LineBreak;

// How the document holds a line break, whatever it was made from.
constexpr char16_t BoxBreak = QChar::ParagraphSeparator;
// Shift+Enter puts a line separator into the current line, which the system's
// texts hold as a line break.
constexpr char16_t TypedLineSeparator = QChar::LineSeparator;
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

QStringView breakText(LineBreak kind)
{
    switch (kind) {
    case LineBreak::CrLf:
        return u"\r\n";
    case LineBreak::Cr:
        return u"\r";
    case LineBreak::Lf:
        return u"\n";
    case LineBreak::ParagraphSeparator:
        return u"\u2029";
    case LineBreak::FrameStart:
        return u"\uFDD0";
    case LineBreak::FrameEnd:
        return u"\uFDD1";
    }
    return u"\r\n";
}

// The line break that starts at `at`, and how many characters it takes.
std::optional<std::pair<LineBreak, int>> lineBreakAt(const QString &text, qsizetype at)
{
    switch (text.at(at).unicode()) {
    case u'\r':
        if (at + 1 < text.size() && text.at(at + 1) == u'\n')
            return std::pair{LineBreak::CrLf, 2};
        return std::pair{LineBreak::Cr, 1};
    case u'\n':
        return std::pair{LineBreak::Lf, 1};
    case BoxBreak:
        return std::pair{LineBreak::ParagraphSeparator, 1};
    case FrameStart:
        return std::pair{LineBreak::FrameStart, 1};
    case FrameEnd:
        return std::pair{LineBreak::FrameEnd, 1};
    default:
        return std::nullopt;
    }
}

qsizetype breaksIn(QStringView text)
{
    return text.count(QChar(BoxBreak));
}

// Both run over the stretch a change reports (the whole text after a change
// that does not fit its report): whole blocks are compared with memcmp
// first, the rest unit by unit.
constexpr qsizetype CompareBlock = 64;

qsizetype commonPrefix(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype length = 0;
    while (length + CompareBlock <= limit &&
           std::memcmp(a.utf16() + length, b.utf16() + length, CompareBlock * sizeof(char16_t)) == 0)
        length += CompareBlock;
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

qsizetype commonSuffix(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype length = 0;
    while (length + CompareBlock <= limit &&
           std::memcmp(a.utf16() + a.size() - length - CompareBlock, b.utf16() + b.size() - length - CompareBlock,
                       CompareBlock * sizeof(char16_t)) == 0)
        length += CompareBlock;
    while (length < limit && a[a.size() - 1 - length] == b[b.size() - 1 - length])
        ++length;
    return length;
}

// Line breaks pasted into the title become spaces; a lone CR that the file
// held in its first line is no line break there, and stays.
class WholeLine final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &caret) const override
    {
        if (!input.contains(QLatin1Char('\n')))
            return Acceptable;
        QString line;
        line.reserve(input.size());
        int caretInLine = caret;
        for (qsizetype at = 0; at < input.size(); ++at) {
            const bool crBeforeLf = input.at(at) == u'\r' && at + 1 < input.size() && input.at(at + 1) == u'\n';
            if (crBeforeLf && at < caret)
                --caretInLine;
            if (!crBeforeLf)
                line.append(input.at(at) == u'\n' ? QChar(u' ') : input.at(at));
        }
        input = line;
        caret = caretInLine;
        return Acceptable;
    }
};

// Filling the box makes its document announce a new size twice (once for
// the cursor's first block, once at the end of the edit), and the box lays
// out its last screenful of lines each time to size the scroll bar. Silenced
// while the text goes in, the layout announces it once, and the box repaints.
// The new text is shown from its top, as always; scrolled there first, the
// box need not lay out every line between the old place and the top to
// find its caret.
void setPlainTextLaidOutOnce(QPlainTextEdit *box, const QString &text)
{
    box->verticalScrollBar()->setValue(0);
    QAbstractTextDocumentLayout *layout = box->document()->documentLayout();
    const bool wasSilent = layout->blockSignals(true);
    box->setPlainText(text);
    layout->blockSignals(wasSilent);
    if (!wasSilent) {
        emit layout->documentSizeChanged(layout->documentSize());
        box->viewport()->update();
    }
}

// Ctrl+Tab in an editable box types a tab: Qt's text boxes take no
// Ctrl+Tab of their own, and with Tab moving the focus no other key does it.
class CtrlTabTypesTab final : public QObject {
public:
    explicit CtrlTabTypesTab(QPlainTextEdit *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier || m_box->isReadOnly())
            return false;
        m_box->insertPlainText(QStringLiteral("\t"));
        return true;
    }

private:
    QPlainTextEdit *m_box;
};

}  // namespace

QPlainTextEdit *templateBox(QWidget *parent, const QString &accessibleName)
{
    auto *box = new QPlainTextEdit(parent);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setAccessibleName(accessibleName);
    passTabToNextControl(box);
    return box;
}

void passTabToNextControl(QPlainTextEdit *box)
{
    box->setTabChangesFocus(true);
    new CtrlTabTypesTab(box);
}

QString plainTextWithCrLf(const QPlainTextEdit *box)
{
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

KeptLineBreaks::KeptLineBreaks(QPlainTextEdit *box) : QObject(box), m_box(box)
{
    connect(box->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { followChange(position, removed, added); });
}

void KeptLineBreaks::setText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    std::vector<LineBreak> breaks;
    for (qsizetype at = 0; at < text.size();) {
        if (const auto lineBreak = lineBreakAt(text, at)) {
            breaks.push_back(lineBreak->first);
            shown.append(QLatin1Char('\n'));
            at += lineBreak->second;
        } else {
            shown.append(text.at(at++));
        }
    }
    m_filling = true;
    setPlainTextLaidOutOnce(m_box, shown);
    m_filling = false;
    m_boxText = m_box->document()->toRawText();
    m_breaks = std::move(breaks);
    // Should the box ever take another character as a line break, that one
    // at least comes back as a line break.
    m_breaks.resize(static_cast<size_t>(breaksIn(m_boxText)), LineBreak::CrLf);
    m_text = text;
    m_textStale = false;
    m_measured = m_measure ? m_measure(m_text) : 0;
}

const QString &KeptLineBreaks::text() const
{
    if (m_textStale)
        rebuildText();
    return m_text;
}

void KeptLineBreaks::measureWith(Measure measure)
{
    m_measure = std::move(measure);
    m_measured = m_measure ? m_measure(text()) : 0;
}

// The change lies within the stretch the document reports, between what
// stayed the same at its start and at its end. Where those overlap (a line
// break typed beside another, a letter beside the same letter) the change
// could stand in several places; the report's start picks the one the
// person made. A report that does not fit the texts' lengths is taken as a
// change of the whole text.
void KeptLineBreaks::followChange(int position, int removed, int added)
{
    if (m_filling)
        return;
    QTextDocument *document = m_box->document();
    const qsizetype oldSize = m_boxText.size();
    const qsizetype newSize = document->characterCount() - 1;
    qsizetype from = std::clamp<qsizetype>(position, 0, oldSize);
    // The document may count its closing separator in the report.
    qsizetype oldLength = std::clamp<qsizetype>(removed, 0, oldSize - from);
    qsizetype newLength = newSize - oldSize + oldLength;
    if (newLength < 0 || newLength > added || from + newLength > newSize) {
        from = 0;
        oldLength = oldSize;
        newLength = newSize;
    }
    QTextCursor stretch(document);
    stretch.setPosition(static_cast<int>(from));
    stretch.setPosition(static_cast<int>(from + newLength), QTextCursor::KeepAnchor);
    const QString now = stretch.selectedText();
    const QStringView before = QStringView(m_boxText).sliced(from, oldLength);

    const qsizetype shorter = std::min(before.size(), now.size());
    const qsizetype prefix = commonPrefix(before, now);
    const qsizetype suffix = commonSuffix(before, now);
    qsizetype kept = prefix;
    qsizetype keptAtEnd = suffix;
    if (prefix + suffix >= shorter) {
        kept = std::clamp<qsizetype>(position - from, shorter - suffix, prefix);
        keptAtEnd = shorter - kept;
    }
    const qsizetype changeAt = from + kept;
    const qsizetype removedLength = before.size() - kept - keptAtEnd;
    const QStringView made = QStringView(now).sliced(kept, now.size() - kept - keptAtEnd);

    // The text before the change is the same in both, so the document's
    // count of its blocks tells the line breaks there.
    const qsizetype breaksRemoved = breaksIn(before.sliced(kept, removedLength));
    const qsizetype breaksBefore = std::clamp<qsizetype>(document->findBlock(static_cast<int>(changeAt)).blockNumber(),
                                                         0, static_cast<qsizetype>(m_breaks.size()) - breaksRemoved);
    const qsizetype breaksMade = breaksIn(made);
    const qint64 measuredBefore =
        m_measure ? m_measure(stretchText(m_boxText, changeAt, removedLength, size_t(breaksBefore), m_breaks)) : 0;

    const auto first = m_breaks.begin() + breaksBefore;
    m_breaks.insert(m_breaks.erase(first, first + breaksRemoved), static_cast<size_t>(breaksMade), LineBreak::CrLf);
    m_boxText.replace(changeAt, removedLength, made.data(), made.size());
    if (m_measure)
        m_measured +=
            m_measure(stretchText(m_boxText, changeAt, made.size(), size_t(breaksBefore), m_breaks)) - measuredBefore;
    m_textStale = true;
}

QString KeptLineBreaks::stretchText(QStringView boxText, qsizetype from, qsizetype length, size_t firstBreak,
                                    const std::vector<LineBreak> &breaks) const
{
    QString text;
    text.reserve(length + 2);
    if (from > 0)
        text.append(boxText.at(from - 1));
    size_t next = firstBreak;
    for (const QChar c : boxText.sliced(from, length)) {
        if (c == BoxBreak)
            text.append(next < breaks.size() ? breakText(breaks[next++]) : breakText(LineBreak::CrLf));
        else if (c == TypedLineSeparator)
            text.append(breakText(LineBreak::CrLf));
        else
            text.append(c);
    }
    if (from + length < boxText.size())
        text.append(boxText.at(from + length));
    return text;
}

void KeptLineBreaks::rebuildText() const
{
    QString text;
    text.reserve(m_boxText.size() + static_cast<qsizetype>(m_breaks.size()));
    size_t next = 0;
    qsizetype from = 0;
    const auto *units = reinterpret_cast<const char16_t *>(m_boxText.utf16());
    static_assert((BoxBreak & 0xFFFE) == TypedLineSeparator, "one test finds both");
    for (qsizetype at = 0; at < m_boxText.size(); ++at) {
        const char16_t c = units[at];
        if ((c & 0xFFFE) != TypedLineSeparator)
            continue;
        text.append(QStringView(m_boxText).sliced(from, at - from));
        text.append(c == BoxBreak && next < m_breaks.size() ? breakText(m_breaks[next]) : breakText(LineBreak::CrLf));
        if (c == BoxBreak)
            ++next;
        from = at + 1;
    }
    text.append(QStringView(m_boxText).sliced(from));
    m_text = std::move(text);
    m_textStale = false;
}

void makeWholeLineBox(QLineEdit *box)
{
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setValidator(new WholeLine(box));
}

}  // namespace vorendel::ui
