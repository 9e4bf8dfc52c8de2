#pragma once
// The panorama capture's settings file: on start, the Gyrolume on the same
// object takes its settings from "Gyrolume.ini" (lines of key = value), or,
// when the file does not exist, the current settings are written to it.
//
// Numbers are written and read with "." whatever the device's locale, so a
// file moves between devices. Values outside a setting's range are clamped
// into it with a log line. A line without "=" or a value that does not
// parse stops the reading there (earlier lines stay applied); an unknown
// key is logged and skipped; a repeated key: the last wins.

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class Gyrolume;

class ReadPanoConfig : public BaseComponent {
public:
    // Empty: the persistent data folder's "Gyrolume.ini".
    std::string iniPath;

    std::string Path() const;
    // The reading of the start step; throws at a line that does not parse.
    void ReadConfig();
    static void WriteConfig(const std::string& path, const Gyrolume& pano);

    void Start() override;
};

}  // namespace Zorvik
