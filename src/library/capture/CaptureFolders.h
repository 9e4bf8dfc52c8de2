#pragma once
// Where the capture tools write. Panoramas, cube pictures and video frames
// were written to a fixed folder of one development PC; on every device
// they go to "TestCubemaps/" under the app's persistent data folder (where
// the frame recorder makes its "VideoFrames" folder): panoramas and cube
// pictures in a folder named after the capturing object, made when missing
// as the frame recorder makes its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class RenderTexture;
class Texture2D;
}  // namespace Engine

namespace Zorvik::CaptureFolders {

// persistentDataPath + "/TestCubemaps/", with the trailing separator.
std::string TestCubemaps();
// TestCubemaps() + objectName + "/", created when missing (std::filesystem
// errors are left to the write that follows).
std::string ForObject(const std::string& objectName);
// The first free "<folder><stem>_<n>.png" counting n from 0.
std::string FirstFreePicture(const std::string& folder, const std::string& stem);
// Writes bytes to a file, replacing it; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Reads the active render target (the size of `source`, from its origin)
// into a new xsize x ysize picture, writes it as PNG to the first free
// "<stem>_<n>.png" of the object's folder and logs the path, or an error
// when it cannot be written. The picture read.
std::shared_ptr<Engine::Texture2D> SaveReadBack(const Engine::RenderTexture& source, int xsize, int ysize,
                                                const std::string& objectName, const std::string& stem);

}  // namespace Zorvik::CaptureFolders
