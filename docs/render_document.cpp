// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a document beforehand, at 96 dpi, as the program would render it
// for an area of the given size: render_document IN.json OUT.pixels WIDTH HEIGHT
#include "Document.h"
#include "Picture.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: render_document IN.json OUT.pixels WIDTH HEIGHT\n");
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const forms::Document d = forms::loadDocument(QString::fromLocal8Bit(argv[1]));
    if (d.paragraphs.empty()) {
        std::fprintf(stderr, "render_document: cannot read %s\n", argv[1]);
        return 1;
    }
    const QSize size(std::atoi(argv[3]), std::atoi(argv[4]));
    const QImage image =
        forms::renderDocument(forms::layoutDocument(d, 96.0), size, 1.0, qRgb(255, 255, 255));
    // Opaque: shown by a straight copy of its rows.
    return forms::savePicture(image.convertToFormat(QImage::Format_RGB32),
                              QString::fromLocal8Bit(argv[2]))
               ? 0
               : 1;
}
