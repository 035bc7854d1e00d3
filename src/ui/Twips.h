#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vorendel::ui {

// Window layouts are given in twips (1/1440 inch): 15 twips are one pixel
// at 96 dpi; other screens scale by their logical dpi.
int twips(int value, const QWidget *widget = nullptr);
QRect twipsRect(int left, int top, int width, int height, const QWidget *widget = nullptr);
QSize twipsSize(int width, int height, const QWidget *widget = nullptr);

}  // namespace vorendel::ui
