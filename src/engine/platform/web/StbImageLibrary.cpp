// The desktop links Debian's compiled stb library; the browser build compiles the same headers'
// implementations here, once. Only PNG is read and written (textures, screenshots).

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
