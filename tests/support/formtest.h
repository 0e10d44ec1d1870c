#pragma once
// The base of the form tests: before each test function the settings row is put
// back as the test database was made with, the data module reads it again, and
// every form made once (oneForm) is dropped, so the function meets fresh forms
// whatever ran before it.
//
//   class TestX : public FormTest {
//       Q_OBJECT
//   private slots:
//       void init() { FormTest::init(); ... }   // the test's own set-up after
//   };

#include <QObject>

class FormTest : public QObject {
    Q_OBJECT
protected slots:
    void init();
};
