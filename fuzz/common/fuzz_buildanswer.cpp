// The setup server's build answer: the whole body as bytes.
#include "common/buildanswer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView body(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int own : {-1, 0, 119, 2147483647})
        (void)qev::EvaluateBuildAnswer(body, own);
    return 0;
}
