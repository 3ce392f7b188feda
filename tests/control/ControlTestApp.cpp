// One application object for the whole test program, as a host has one: the
// exception display and the forms need it.
#include "platform/vcl/core/Application.h"
#include "tests/support/AppEnvironment.h"

VELMORA_TEST_APPLICATION(TApplication);
