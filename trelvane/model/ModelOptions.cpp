/*
 * Hands out one shared options object, built on the first call.
 */
#include "trelvane/model/ModelOptions.h"

TModelOptions& ModelOptions()
{
    static TModelOptions options;
    return options;
}
