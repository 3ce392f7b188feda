// Forms and boxes need the widget application object; one lives for the whole test run.
#include <QApplication>

#include "tests/support/AppEnvironment.h"

VELMORA_TEST_APPLICATION(QApplication);
