/*
 * Creates the Qt application, runs the shell's start-up, then hands control to the event loop
 * until the program quits.
 */
#include "forms/shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    startUp();
    return app.exec();
}
