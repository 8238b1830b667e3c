#include "shells/win32/loader/ComThread.h"

namespace plume::win32 {
namespace {

class ComApartment {
 public:
  // A thread that already chose the single-threaded model (a window thread with OLE
  // controls) keeps it: COM is usable there all the same, but is not ours to leave.
  ComApartment() : joined_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {
    const bool usable = SUCCEEDED(joined_) || joined_ == RPC_E_CHANGED_MODE;
    if (usable)
      CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                       reinterpret_cast<void**>(factory_.Put()));
  }
  ~ComApartment() {
    factory_.Reset();  // before COM goes
    if (SUCCEEDED(joined_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  IWICImagingFactory* Factory() const { return factory_.Get(); }

 private:
  HRESULT joined_;
  ComRef<IWICImagingFactory> factory_;
};

}  // namespace

IWICImagingFactory* ThreadImagingFactory() {
  thread_local ComApartment apartment;
  return apartment.Factory();
}

}  // namespace plume::win32
