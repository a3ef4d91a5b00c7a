// Picture bytes, as the resources, files and the plug-in hand them to the decoder: a picture either fails to load
// or has a size within the limit, and a header that asks for more is refused before anything is allocated (the
// run's malloc limit catches one that is not).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/ui/picture.h"
#include "platform/ui/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)plat::ReadPictureHeader(bytes);
    std::string why;
    const plat::Picture p = plat::TryLoadPicture(bytes, &why);
    if (p.Empty()) return 0;
    if (p.Width() <= 0 || p.Height() <= 0 || p.Width() > plat::kMaxPictureSide || p.Height() > plat::kMaxPictureSide ||
        p.Data()->pixels.size() != static_cast<std::size_t>(p.Width()) * static_cast<std::size_t>(p.Height())) {
        std::fprintf(stderr, "fuzz_pictures: a picture of %d x %d came through\n", p.Width(), p.Height());
        std::abort();
    }
    (void)p.Pixel(p.Width() - 1, p.Height() - 1);
    return 0;
}
