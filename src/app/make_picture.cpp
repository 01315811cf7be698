// SPDX-License-Identifier: GPL-3.0-or-later
// Turns an image file into a picture the program shows with nothing to
// decode: make_picture IN OUT.pixels
#include "Picture.h"

#include <QImage>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_picture IN OUT.pixels\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "make_picture: cannot read %s\n", argv[1]);
        return 1;
    }
    return forms::savePicture(image, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
