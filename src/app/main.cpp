#include "Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Program::kTitle);
    QApplication::setDesktopFileName(QStringLiteral("io.github.cilindro.Cilindro"));
    forms::Runtime runtime(Program::kTitle);
    Program program(runtime);
    program.start();
    return QApplication::exec();
}
