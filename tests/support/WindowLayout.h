#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <QtTest>

// What a person sees of a window's layout: every shown control inside its
// parent, none over another, and every caption whole. For the window tests;
// the checks report the controls by name.
namespace vorendel::tests {

inline QString withoutAccessKeyMark(const QString &caption)
{
    QString shown;
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (caption.at(at) == QLatin1Char('&') && at + 1 < caption.size())
            ++at;  // "&x" shows x, "&&" shows "&"
        shown.append(caption.at(at));
    }
    return shown;
}

// The visible children of parent, each within it, no two overlapping; the
// same for the children of every visible frame among them.
inline void verifyControlsApartAndInside(const QWidget *parent)
{
    QList<const QWidget *> shown;
    for (const QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(parent) && !child->isWindow())
            shown.append(child);
    for (qsizetype one = 0; one < shown.size(); ++one) {
        QVERIFY2(parent->rect().contains(shown[one]->geometry()),
                 qPrintable(shown[one]->objectName() + QStringLiteral(" leaves ") + parent->objectName()));
        for (qsizetype other = one + 1; other < shown.size(); ++other)
            QVERIFY2(!shown[one]->geometry().intersects(shown[other]->geometry()),
                     qPrintable(shown[one]->objectName() + QStringLiteral(" overlaps ") + shown[other]->objectName()));
        if (qobject_cast<const QGroupBox *>(shown[one]))
            verifyControlsApartAndInside(shown[one]);
    }
}

// The caption of a label, check box, button or frame fits its control, so
// none of it is cut off.
inline void verifyCaptionWhole(const QWidget *control)
{
    const QString name = control->objectName();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
        else
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name));
    } else if (const auto *box = qobject_cast<const QGroupBox *>(control)) {
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->title()) < box->width(), qPrintable(name));
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        QVERIFY2(button->sizeHint().width() <= button->width() ||
                     button->fontMetrics().horizontalAdvance(withoutAccessKeyMark(button->text())) < button->width(),
                 qPrintable(name));
    }
}

inline void verifyEveryCaptionWhole(const QWidget *window)
{
    for (const QWidget *control : window->findChildren<QWidget *>())
        verifyCaptionWhole(control);
}

// Tab from the first named control reaches the others in their order.
inline void verifyTabOrder(QWidget *window, const QStringList &names)
{
    QWidget *first = window->findChild<QWidget *>(names.first());
    QVERIFY2(first, qPrintable(names.first()));
    first->setFocus(Qt::TabFocusReason);
    for (qsizetype step = 1; step < names.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget *focused = QApplication::focusWidget();
        const QString reached = focused ? focused->objectName() : QStringLiteral("nothing");
        QVERIFY2(reached == names.at(step),
                 qPrintable(QStringLiteral("Tab goes to ") + reached + QStringLiteral(", not ") + names.at(step)));
    }
}

}  // namespace vorendel::tests
