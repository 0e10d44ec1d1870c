#pragma once
// Qt's print dialog as the program shows it. The embedded database holds POSIX locks
// on its files, and closing any descriptor the program opened on one of them drops
// them all; Qt's own dialog would read the files of folders it lists to find their
// types (its file box completes every path typed, and lists the home folder when it
// is made) and opens the output file chosen to see that it can write there. This one
// - is made while the home folder it would list is an empty folder of its own, and
//   its file box completes nothing;
// - proposes its output file in the folder every file dialog starts in (never the
//   working or the database's folder);
// - chooses the output file ("…") through the program's own file dialog, and
// - refuses an output file that is one of the database's files, before Qt opens it.

#include <QString>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace printing {

// A print dialog named "printDialog" on printer; its output file proposed as
// documentName + ".pdf".
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter *printer, const QString &documentName, QWidget *parent);

// The output file named in the dialog's file box as Qt's printer opens it: a
// relative path under the working folder, made absolute.
QString printFileOf(const QString &typed);

}  // namespace printing
