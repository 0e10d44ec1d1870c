/*
 * Exports a data set to an xlsx workbook through libxlsxwriter and manages the file's name.
 * writeExcel keeps the set's columns that the sheet maps and writes a caption row and the data
 * rows. It then wraps them in a styled table before closing the workbook. newWorkbookName reserves
 * a temporary file to write into, and keepWorkbook moves that file into the documents folder.
 */
#include "core/reports/excel.h"

#include "core/database/dataset.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <xlsxwriter.h>

namespace reports {

// Columns follow the data set's order, not the sheet's, and fields are matched without regard to
// case. Unmapped fields are skipped. The numbers lookup uses the lowercased field name.
bool writeExcel(const DataSet &set, const ExcelSheet &sheet, const QString &fileName, QString *error) {
    // The mapped fields present in the data set, in the data set's order.
    QList<int> columns;     // data set column
    QStringList captions;
    QList<bool> numeric;
    for (int c = 0; c < set.columnCount(); ++c) {
        const QString field = set.fieldName(c);
        for (const auto &[name, caption] : sheet.columns) {
            if (name.compare(field, Qt::CaseInsensitive) != 0) continue;
            columns << c;
            captions << caption;
            numeric << sheet.numbers.contains(field.toLower());
            break;
        }
    }
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *book = workbook_new(path.constData());
    if (!book) {
        if (error) *error = QStringLiteral("cannot create %1").arg(fileName);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
    // The sheet is laid out right to left.
    worksheet_right_to_left(ws);
    QList<QByteArray> keep;  // the header texts live until the workbook is closed
    for (int i = 0; i < captions.size(); ++i) {
        keep << captions[i].toUtf8();
        worksheet_write_string(ws, 0, lxw_col_t(i), keep.last().constData(), nullptr);
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), 18, nullptr);
    }
    // A closed data set writes the header only.
    const int rows = set.isOpen() ? set.recordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = set.data(set.index(r, columns[i]), Qt::EditRole);
            // Null values leave the cell empty.
            if (v.isNull() || !v.isValid()) continue;
            bool isNumber = false;
            const double d = v.toDouble(&isNumber);
            // A value is written as a number only in a numeric column and only when it converts,
            // so text in a numeric column stays text.
            if (numeric[i] && isNumber)
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(i), d, nullptr);
            else
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(i), v.toString().toUtf8().constData(), nullptr);
        }
    }
    if (!captions.isEmpty()) {
        // The table's own header row repeats the captions already written.
        std::vector<lxw_table_column> cols(size_t(captions.size()));
        std::vector<lxw_table_column *> colPtrs;
        for (int i = 0; i < captions.size(); ++i) {
            cols[size_t(i)] = lxw_table_column{};
            // Each table header points into the keep buffers, which stay alive until the workbook
            // is closed.
            cols[size_t(i)].header = keep[i].data();
            colPtrs.push_back(&cols[size_t(i)]);
        }
        colPtrs.push_back(nullptr);
        lxw_table_options options{};
        options.style_type = LXW_TABLE_STYLE_TYPE_MEDIUM;
        options.style_type_number = 8;
        options.columns = colPtrs.data();
        // A table needs a data row; an empty list gets the header and one blank row.
        worksheet_add_table(ws, 0, 0, lxw_row_t(qMax(rows, 1)), lxw_col_t(captions.size() - 1), &options);
    }
    // Closing writes the file. A failure reports libxlsxwriter's error text and returns false.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

// Returns an empty string if the file cannot be created. With auto-remove off, the reserved file
// outlives f, so the name stays taken.
QString newWorkbookName() {
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/karkerd_XXXXXX.xlsx"));
    f.setAutoRemove(false);
    if (!f.open()) return {};
    const QString name = f.fileName();
    f.close();
    return name;
}

// If the documents folder is unavailable, the home folder is used. If the rename fails, for
// example because a file of that name already exists, the original path is returned.
QString keepWorkbook(const QString &file) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    const QString kept = QDir(folder).filePath(QFileInfo(file).fileName());
    return QFile::rename(file, kept) ? kept : file;
}

}  // namespace reports
