// Car photos and exhibit cards are whatever the server sent: decode and place them as the
// main window does.
#include "lanes/jpegdecoder.h"
#include "lanes/lotimageloader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qev::TJpegDecoder decoder;
    // One slot for every input, as the window reuses its slots: a fresh one per input would
    // spend most of the run filling empty pictures.
    static qev::TImageHolder slot;
    qev::TLotImageLoader::LoadCarPhoto(slot, decoder, bytes);
    qev::TLotImageLoader::LoadExhibitCard(slot, decoder.Decode(bytes, {{}, qev::TImageHolder::LargeSize}));
    return 0;
}
