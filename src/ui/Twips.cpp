/*
 * Scales lengths from twips to pixels by a screen's logical dpi; the rectangle and size forms
 * convert each part separately through the same function.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vorendel::ui {

int twips(int value, const QWidget *widget)
{
    const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // Rounds to the nearest pixel: at 96 dpi, 100 twips give 6.67, so 7.
    return static_cast<int>(std::lround(value * dpi / 1440.0));
}

QRect twipsRect(int left, int top, int width, int height, const QWidget *widget)
{
    return {twips(left, widget), twips(top, widget), twips(width, widget), twips(height, widget)};
}

QSize twipsSize(int width, int height, const QWidget *widget)
{
    return {twips(width, widget), twips(height, widget)};
}

}  // namespace vorendel::ui
