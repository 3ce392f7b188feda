// Fonts come from the GUI application object; one lives for the whole test run.
#include <QGuiApplication>

#include "tests/support/AppEnvironment.h"

VELMORA_TEST_APPLICATION(QGuiApplication);
