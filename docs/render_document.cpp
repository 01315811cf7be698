// SPDX-License-Identifier: GPL-3.0-or-later
// Renders a document beforehand, at 96 dpi, as the program would render it
// for the area it is typeset for: render_document IN.json OUT.pixels
#include "Document.h"
#include "Picture.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_document IN.json OUT.pixels\n");
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const forms::Document d = forms::loadDocument(QString::fromLocal8Bit(argv[1]));
    if (d.paragraphs.empty() || d.areaTwips.isEmpty()) {
        std::fprintf(stderr, "render_document: no document with an area in %s\n", argv[1]);
        return 1;
    }
    // 15 twips to a pixel at 96 dpi.
    const QSize size(qRound(d.areaTwips.width() / 15.0), qRound(d.areaTwips.height() / 15.0));
    const QImage image =
        forms::renderDocument(forms::layoutDocument(d, 96.0), size, 1.0, qRgb(255, 255, 255));
    // Opaque: shown by a straight copy of its rows.
    return forms::savePicture(image.convertToFormat(QImage::Format_RGB32),
                              QString::fromLocal8Bit(argv[2]))
               ? 0
               : 1;
}
