#pragma once
// The app plug-in's Bluetooth SCO state receiver. The link state is the
// device description's "android.bluetoothScoState" (0 disconnected,
// 1 connected, 2 connecting, -1 error; absent: 0), so tests move it.

namespace Engine {

class BluetoothSCOReceiver {
public:
    // The static "BLUETOOTH_SCO_STATE" of the plug-in class.
    static int BLUETOOTH_SCO_STATE();
};

}  // namespace Engine
