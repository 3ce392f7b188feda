// Mobile format records of communications (class 0x08) and levels (class 0x09). Not
// written yet: every communication is skipped and a level writes nothing.
#include "trelvane/model/MapComm.h"
#include "trelvane/model/MapComms.h"

int64_t TMapComm::WriteMobile(TStream&, int64_t, std::vector<int32_t>&, int32_t, int32_t, int32_t, int32_t) const
{
    return 0;
}

int64_t TMapComms::WriteMobile(TStream&, int64_t, std::vector<int32_t>&, int32_t, int32_t, int32_t,
                               int32_t) const
{
    return 0;
}
