#pragma once
// The class android.os.Build$VERSION as the bridge reaches it: SDK_INT is the
// device description's "android.apiLevel" (0 when it has none). Reading it
// fails when "android.os.Build$VERSION" is scripted to (AndroidJavaObject.h).

namespace Engine {

class AndroidBuildVersion {
public:
    static int SDK_INT();
};

}  // namespace Engine
