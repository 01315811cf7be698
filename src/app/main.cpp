// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "Program.h"

int main(int argc, char* argv[])
{
    // The program takes no command line: its arguments are not passed on.
    forms::Application app(
        argc > 0 ? argv[0] : nullptr, QStringLiteral("io.github.cilindro.cilindro"),
        {QStringLiteral(":/icons/16.pixels"), QStringLiteral(":/icons/32.pixels"),
         QStringLiteral(":/icons/48.pixels"), QStringLiteral(":/icons/64.pixels"),
         QStringLiteral(":/icons/128.pixels")});
    forms::Runtime runtime(Program::kTitle);
    Program program(runtime);
    program.start();
    return app.exec();
}
