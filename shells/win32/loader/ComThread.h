#pragma once
// COM on the threads that use the system's imaging component: joined once per thread, on
// its first use, and left when the thread ends. The imaging factory is kept with it.
#include <objbase.h>
#include <wincodec.h>

namespace plume::win32 {

// An interface pointer released on every path out.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { Reset(); }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For the functions that hand out a new reference.
  T** Put() {
    Reset();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// This thread's imaging factory; nullptr when COM or the component is not there.
IWICImagingFactory* ThreadImagingFactory();

}  // namespace plume::win32
