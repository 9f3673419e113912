// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("HARBECK"));
    QApplication::setApplicationName(QStringLiteral("Velnor-減価償却"));
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Tavro 減価償却"));
    frame.resize(1024, 720);
    frame.show();
    return app.exec();
}
