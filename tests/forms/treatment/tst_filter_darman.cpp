// The treatment filter's keys: Enter and Down move on along the boxes, Up moves back.

#include "dialogs.h"
#include "forms/treatment/Tfilter_darman.h"
#include "formtest.h"
#include "keymoves.h"
#include "testmain.h"

class TestFilterDarman : public FormTest {
    Q_OBJECT
    std::unique_ptr<FormTestDatabase> base;
    // The filter form under test, fetched again through filter_darman() before each test function.
    Tfilter_darman *f = nullptr;

private slots:
    void initTestCase() {
        base = std::make_unique<FormTestDatabase>();
    }
    void init() {
        FormTest::init();
        f = &filter_darman();
    }

    void keyMoves_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Keys are kept as plain int values so that the key column can be declared with
        // addColumn<int> and read back with QFETCH.
        const int enter = Qt::Key_Return, down = Qt::Key_Down, up = Qt::Key_Up;
        const struct {
            const char *box;
            const char *forward;  // Enter or Down; empty: none
            const char *back;     // Up; empty: none
        } moves[] = {
            {"az_date", "ta_date", ""},          {"ta_date", "c_servic", "az_date"},
            {"c_servic", "c_doctor", "ta_date"}, {"c_doctor", "dandan1", "c_servic"},
            {"dandan1", "dandan2", "c_doctor"},  {"dandan2", "dandan3", "dandan1"},
            {"dandan4", "ok", "dandan3"},
        };
        // Each box gives two rows, such as "ta_date Enter" and "ta_date Down", with the same
        // expected box. It gives a third row, "ta_date Up", only when back holds text, so az_date
        // gets no Up row.
        for (const auto &m : moves) {
            for (const int key : {enter, down})
                QTest::addRow("%s %s", m.box, key == enter ? "Enter" : "Down") << m.box << key << m.forward;
            if (*m.back) QTest::addRow("%s Up", m.box) << m.box << up << m.back;
        }
    }
    void keyMoves() {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, to);
        // The box and key from the row go to focusAfterKey, and its result is compared with the
        // object name of the expected box.
        QCOMPARE(focusAfterKey(f, box, key), to);
    }
};

CLINIC_TEST_MAIN(TestFilterDarman)
#include "tst_filter_darman.moc"
