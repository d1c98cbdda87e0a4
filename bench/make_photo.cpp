// make_photo WIDTH HEIGHT OUT.jpg: a camera-like JPEG (4:2:0, quality 92, smooth
// gradients, sensor noise and edges, no restart markers) for the whole-process
// benchmarks, made on the spot so no large picture is kept in the sources.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/codecs/image_io.h"

#include "bench_photo.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_photo WIDTH HEIGHT OUT.jpg\n");
        return 2;
    }
    try {
        const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
        lixora::WriteImage(lixora::bench::SyntheticPhoto(width, height), argv[3], 92);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_photo: %s\n", e.what());
        return 1;
    }
    return 0;
}
