// Build tool: renders the program's SVG icon at the sizes the X11 window
// icon holds (16, 32, 64 and 128 pixels, the sizes Qt gives a scalable
// icon) exactly as Qt's SVG icon engine renders them, and writes them as
// C++ arrays of premultiplied ARGB pixels. The program then shows these
// pixels without loading the SVG renderer and its plugin at start.
//
//   vorendel_icon_renditions ICON.svg OUTPUT.cpp
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int Sizes[] = {16, 32, 64, 128};

// As QSvgIconEngine::pixmap() makes a pixmap of the size asked for.
QImage render(QSvgRenderer &renderer, int size)
{
    QSize actual = renderer.defaultSize();
    actual.scale(QSize(size, size), Qt::KeepAspectRatio);
    QImage image(actual, QImage::Format_ARGB32_Premultiplied);
    image.fill(0x00000000);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

QByteArray arrayOf(const QImage &image, int index)
{
    QByteArray text = "const unsigned char pixels" + QByteArray::number(index) + "[] = {";
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = image.constScanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x)
            text += QByteArray::number(line[x]) + ',';
        text += '\n';
    }
    return text + "};\n";
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorendel_icon_renditions ICON.svg OUTPUT.cpp\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "vorendel_icon_renditions: %s is no SVG image\n", argv[1]);
        return 1;
    }
    QByteArray source = "// Made by vorendel_icon_renditions from the program's SVG icon.\n"
                        "#include \"ui/AppIconRenditions.h\"\n\nnamespace vorendel::ui {\nnamespace {\n";
    QByteArray table = "}  // namespace\n\nconst IconRendition AppIconRenditions[AppIconRenditionCount] = {\n";
    int index = 0;
    for (const int size : Sizes) {
        const QImage image = render(renderer, size);
        source += arrayOf(image, index);
        table += "    {" + QByteArray::number(image.width()) + ", " + QByteArray::number(image.height()) + ", " +
                 QByteArray::number(image.bytesPerLine()) + ", pixels" + QByteArray::number(index) + "},\n";
        ++index;
    }
    source += table + "};\n\n}  // namespace vorendel::ui\n";
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(source) != source.size()) {
        std::fprintf(stderr, "vorendel_icon_renditions: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
