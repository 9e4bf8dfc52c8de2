// The one translation unit that holds stb's implementations (resize, write,
// DXT). stb_image's decoder is deliberately not used: images come from other
// users and libjpeg-turbo/libpng decode them.

#include <cstring>  // stb_dxt uses memcpy without including it

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
