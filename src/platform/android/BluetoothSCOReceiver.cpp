#include "platform/android/BluetoothSCOReceiver.h"

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

int BluetoothSCOReceiver::BLUETOOTH_SCO_STATE() {
    return static_cast<int>(Runtime::Get().Service<DeviceDescription>().GetInt("android.bluetoothScoState", 0));
}

}  // namespace Engine
