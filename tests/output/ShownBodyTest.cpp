// A body as a page shows it, with its line breaks made "<BR>" as it is
// appended: the same text as replacing each CR LF, then each lone LF, at
// every place a break can fall in the eight-character steps, and its
// length known before the copy.
#include "output/ShownBody.h"

#include <gtest/gtest.h>

#include <QList>

#include <optional>

using namespace vorendel;

namespace {

// What a page shows for a body: every CR LF and every lone LF one mark.
QString markedPlainly(QString body)
{
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return body.replace(QStringLiteral("\n"), QStringLiteral("<BR>"));
}

// Bodies whose breaks fall at the start, at the end, across and inside the
// steps, between ASCII and Japanese text.
QList<QString> bodies()
{
    QList<QString> bodies{QString(),
                          QStringLiteral("\n"),
                          QStringLiteral("\r"),
                          QStringLiteral("\r\n"),
                          QStringLiteral("\r\r\n\n"),
                          QStringLiteral("\n\r"),
                          QString::fromUtf8("今日は晴れ。\r\n散歩に出た。\n川沿い\rの道"),
                          QStringLiteral("1234567\r\n89abcdef\n"),
                          QStringLiteral("12345678\r\n\r\n\r\n\r\n\r\n"),
                          QStringLiteral("\n\n\n\n\n\n\n\n\n")};
    // A pair split by every step boundary, and one whole in every place.
    for (int before = 0; before < 17; ++before)
        bodies << QString(before, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(9, QChar(0x65e5));
    return bodies;
}

}  // namespace

TEST(ShownBody, marksEveryLineBreakAsTheWholeTextReplacedWould)
{
    for (const QString &body : bodies()) {
        const QString expected = markedPlainly(body);
        const std::optional<output::ShownBody> shown = output::ShownBody::of(body, true, expected.size());
        ASSERT_TRUE(shown.has_value()) << body.toStdString();
        EXPECT_EQ(shown->size(), expected.size()) << body.toStdString();
        EXPECT_EQ(shown->text(), expected) << body.toStdString();
        QString page = QStringLiteral("before|");
        shown->appendTo(page);
        EXPECT_EQ(page, QStringLiteral("before|") + expected) << body.toStdString();
        EXPECT_FALSE(output::ShownBody::of(body, true, expected.size() - 1).has_value()) << body.toStdString();
    }
}

TEST(ShownBody, withoutReturnToBrShowsTheBodyAsItIs)
{
    const QString body = QStringLiteral("a\r\nb\nc");
    const std::optional<output::ShownBody> shown = output::ShownBody::of(body, false, body.size());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->text(), body);
    EXPECT_FALSE(output::ShownBody::of(body, false, body.size() - 1).has_value());
}

TEST(ShownBody, findsAPercentAndABracketWhereverTheyStand)
{
    for (const QString &body : bodies()) {
        for (qsizetype at = 0; at <= body.size(); ++at) {
            for (const QChar mark : {QLatin1Char('%'), QLatin1Char('[')}) {
                QString marked = body;
                marked.insert(at, mark);
                const std::optional<output::ShownBody> shown = output::ShownBody::of(marked, true, 1000);
                ASSERT_TRUE(shown.has_value());
                EXPECT_EQ(shown->holdsPercent(), mark == QLatin1Char('%')) << marked.toStdString();
                EXPECT_EQ(shown->holdsBracket(), mark == QLatin1Char('[')) << marked.toStdString();
            }
        }
        const std::optional<output::ShownBody> plain = output::ShownBody::of(body, true, 1000);
        EXPECT_FALSE(plain->holdsPercent() || plain->holdsBracket()) << body.toStdString();
    }
}

TEST(ShownBody, countsTheBreaksOfABodyLongerThanOneRunOfCounts)
{
    // 150,000 CR LF pairs, then lone LFs: every pair's LF falls in one of
    // four of the eight sixteen-bit counts, 37,500 in each, past what one
    // run of them holds.
    const QString body = QStringLiteral("\r\n").repeated(150000) + QStringLiteral("\n\n\n");
    const QString expected = markedPlainly(body);
    const std::optional<output::ShownBody> shown = output::ShownBody::of(body, true, expected.size());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->size(), expected.size());
    EXPECT_EQ(shown->text(), expected);
}
