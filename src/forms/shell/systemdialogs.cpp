#include "forms/shell/systemdialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>
#include <algorithm>

namespace systemdialogs {

namespace {

// A painter starts with the application's direction, not its widget's: a combo box
// set left to right still lays its text out right to left ("/tmp/a" reads "tmp/a/",
// "*.bak" reads "bak.*"), and its popup list draws its items in the application's
// direction too. This style lays the boxes and lists it is set on out left to right
// and each text in the direction of its own first letter: a path or a file pattern
// left to right, a filter described in Persian right to left.
class LeftToRightText : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        painter->save();
        painter->setLayoutDirection(Qt::LayoutDirectionAuto);
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QStyleOptionMenuItem leftToRight(*item);
            leftToRight.direction = Qt::LeftToRight;
            QProxyStyle::drawControl(element, &leftToRight, painter, widget);
        } else {
            QProxyStyle::drawControl(element, option, painter, widget);
        }
        painter->restore();
    }
};

QStyle *leftToRightText() {
    static QStyle *style = [] {
        auto *s = new LeftToRightText;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

void leftToRight(QWidget *w) {
    if (!w) return;
    w->setLayoutDirection(Qt::LeftToRight);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setStyle(leftToRightText());
        // The popup list is a window of its own: a direction set on the box does not reach it.
        combo->view()->window()->setLayoutDirection(Qt::LeftToRight);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->completer())
        edit->completer()->popup()->setLayoutDirection(Qt::LeftToRight);
}

}  // namespace

namespace {
bool arabicLetter(QChar c) { return c.script() == QChar::Script_Arabic && c.isLetter(); }
}  // namespace

QString withoutMnemonics(const QString &text) {
    if (!text.contains(QLatin1Char('&')) || std::none_of(text.cbegin(), text.cend(), arabicLetter)) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            out += QLatin1String("&&");  // a literal ampersand
            ++i;
        }
    }
    return out;
}

namespace {
// Qt's Persian translation marks a mnemonic letter with '&' as the English texts do;
// drawn underlined, that letter stands apart from its neighbours ("ذ‍خيره"). Its
// Persian texts are given without the marks.
class PersianTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override {
        return withoutMnemonics(QTranslator::translate(context, sourceText, disambiguation, n));
    }
};
}  // namespace

bool loadTranslation() {
    static QTranslator *installed = nullptr;
    if (installed) return true;
    auto *t = new PersianTranslator(qApp);
    if (!t->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

void prepare(QDialog &dialog) {
    // The widgets of Qt's own dialogs that show paths, sizes and filters, by their names in them.
    const char *const *names = nullptr;
    static const char *const fileDialog[] = {"lookInCombo", "fileNameEdit", "fileTypeCombo", "treeView", "listView", nullptr};
    static const char *const printDialog[] = {"filename", nullptr};
    if (qobject_cast<QFileDialog *>(&dialog)) names = fileDialog;
    else if (qobject_cast<QPrintDialog *>(&dialog)) names = printDialog;
    if (!names) return;
    for (; *names; ++names) leftToRight(dialog.findChild<QWidget *>(QLatin1String(*names)));
}

}  // namespace systemdialogs
