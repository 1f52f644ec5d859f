// Writes the splash window's background picture as a JPEG:
//   vrx20-splash-picture [output.jpg]   (default share/pictures/splash.jpg)
#include "shell/Jpeg.h"
#include "shell/Uvod.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string path =
        argc > 1 ? argv[1] : std::string(VRX20_SOURCE_DIR) + "/share/" + vrx::SplashPictureFile;
    std::string error;
    if (!vrx::WriteJpeg(vrx::DrawSplashBackground(), path, 90, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
