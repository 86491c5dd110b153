// What the TCP and UDP connection managers share: a singleton behaviour owning one SSocket,
// driving it at the end of every frame and handing received packets to T::ReceiveCallBack
// (looked up per packet, so a callback set after creation still counts).
#pragma once

#include <memory>

#include "framework/core/SceneSingleton.h"
#include "framework/net/SSocket.h"
#include "host/core/Routine.h"

namespace NembraEngine {

template <class T>
class SSocketManager : public SceneSingleton<T> {
  public:
    SSocket* Socket() const { return _socket.get(); }

    void Awake() override {
        SceneSingleton<T>::Awake();
        if (SceneSingleton<T>::instance.Get() != this) return;  // a duplicate on its way out
        _socket = std::make_unique<SSocket>();
        ConfigureSocket(*_socket);
        _socket->SetReceiveCallBack([](SReadPacket& packet) {
            if (T::ReceiveCallBack) T::ReceiveCallBack(packet);
        });
        this->StartRoutine(FrameRoutine());
    }

    void OnDestroy() override {
        if (_socket) _socket->Disconnect();
        SceneSingleton<T>::OnDestroy();
    }

  protected:
    // The socket of the live manager, which is created on first use.
    static SSocket* LiveSocket() {
        T* manager = SceneSingleton<T>::Instance();
        return manager ? manager->_socket.get() : nullptr;
    }
    virtual void ConfigureSocket(SSocket&) {}

  private:
    host::Routine FrameRoutine() {
        for (;;) {
            co_await host::EndOfFrame{};
            _socket->FrameStep();
        }
    }

    std::unique_ptr<SSocket> _socket;
};

}  // namespace NembraEngine
