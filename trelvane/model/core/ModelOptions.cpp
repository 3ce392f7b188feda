/*
 * Builds the options on the first call and hands each caller the same object.
 */
#include "trelvane/model/core/ModelOptions.h"

TModelOptions& ModelOptions()
{
    static TModelOptions options;
    return options;
}
