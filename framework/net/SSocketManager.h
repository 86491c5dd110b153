// What the TCP and UDP connection managers share: a singleton behaviour owning one SSocket,
// driving it at the end of every frame and handing received packets to T::ReceiveCallBack
// and the end of a connection to T::CloseCallBack (looked up per call, so a callback set
// after creation still counts). Either callback may destroy the manager.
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
        // Called through a copy: a callback may replace itself.
        _socket->SetReceiveCallBack([](SReadPacket& packet) {
            if (auto callBack = T::ReceiveCallBack) callBack(packet);
        });
        _socket->SetCloseCallBack([] {
            if (auto callBack = T::CloseCallBack) callBack();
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
            // Nothing of the manager is touched after this: a callback may have destroyed it.
            _socket->FrameStep();
        }
    }

    std::unique_ptr<SSocket> _socket;
};

}  // namespace NembraEngine
