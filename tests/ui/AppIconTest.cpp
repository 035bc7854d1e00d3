#include "ui/AppIcon.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace vorendel;

// The icon the windows carry, made from the sizes rendered when the program
// is built, shows the same pixels as the SVG icon rendered by Qt now, at
// each size the X11 window icon holds.
class AppIconTest : public QObject {
    Q_OBJECT
private slots:
    void eachSizeHasThePixelsOfTheSvgIcon_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 64, 128})
            QTest::addRow("%d", size) << size;
    }

    void eachSizeHasThePixelsOfTheSvgIcon()
    {
        QFETCH(int, size);
        const QIcon svg(QStringLiteral(VORENDEL_SVG_ICON));
        QVERIFY(!svg.isNull());
        const QImage expected = svg.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage shown = ui::appIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(size, size));
        QCOMPARE(shown, expected);
    }

    void theWindowIconOffersExactlyThoseSizes()
    {
        QCOMPARE(ui::appIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    }
};

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
