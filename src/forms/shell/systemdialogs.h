#pragma once
// Qt's own dialogs (file, print, message boxes) as this program shows them: in
// Persian, from Qt's own Persian translation loaded at start-up, right to left as
// every form; what reads left to right in any language (a path, a file size, a
// file-name filter) stays left to right inside them.

#include <QString>

class QDialog;

namespace systemdialogs {

// Installs Qt's Persian translation (qtbase_fa) from Qt's translations folder,
// once. False when the translation is not installed: Qt's dialogs then stay English.
// Its Persian texts come without mnemonic marks: an underlined letter would break
// the joining of its word.
bool loadTranslation();
// text without its mnemonic marks ('&'; "&&" stays) when it holds Arabic-script
// letters; other texts as they are.
QString withoutMnemonics(const QString &text);

// Sets what reads left to right inside a dialog of Qt's own to left to right
// (a file dialog's folder box and its list, file name box and its completions,
// filter box and file list; a print dialog's output file box); other dialogs are
// left as they are. modal::exec calls it on every dialog it shows.
void prepare(QDialog &dialog);

}  // namespace systemdialogs
