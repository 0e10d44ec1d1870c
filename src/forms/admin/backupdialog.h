#pragma once
// The database backup as both routes run it: the save dialog proposes
// "backup" + yymmdd + ".bak", the copy is written, Tok confirms. A cancelled
// dialog does nothing; a failure reaches the platform's error box.

#include <QString>

class QFileDialog;

// The save dialog of the backup (objectName "SaveDialog1"), made for parent's window.
QFileDialog *makeBackupDialog(QWidget *parent);
// Runs the backup of databaseName through dialog; true when a file was written.
bool runBackup(QFileDialog &dialog, const QString &databaseName);

// The main menu's route "backup" (the database named in "ci.cnf") and "repair".
void registerAdminActions();
