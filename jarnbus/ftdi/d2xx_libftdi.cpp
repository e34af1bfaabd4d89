// USB bus adapter access over libftdi1. Every open handle and every listing has a libftdi context
// (and so a libusb context) of its own, so listing adapters on one thread never touches a handle
// that another thread is using.
#include "d2xx.h"

#include <libftdi1/ftdi.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The object behind every FT_HANDLE handed out here. openDevice allocates it once the device is
// open, and FT_Close frees it together with the context it owns.
struct Adapter
{
    ftdi_context *ctx = nullptr;
    // Time budget of a whole FT_Read call, kept apart from the context because libftdi's own
    // timeout bounds a single USB transfer only.
    uint32_t readTimeoutMs = 5000;
};

using Context = std::unique_ptr<ftdi_context, decltype(&ftdi_free)>;

// When ftdi_new fails the pointer is null and the deleter never runs, so callers need only test
// the result.
Context newContext()
{
    return Context(ftdi_new(), ftdi_free);
}

// The FTDI devices present, found in the given context, which must outlive the list: a device
// is opened in the context that found it.
class DeviceList
{
public:
    // Vendor and product 0 select the usual FTDI product ids.
    explicit DeviceList(ftdi_context *ctx)
        : ctx_(ctx)
    {
        // A null context counts as a failed search and is never passed to libftdi. Finding no
        // device is not a failure: the call then returns 0 and the list stays null.
        failed_ = !ctx_ || ftdi_usb_find_all(ctx_, &list_, 0, 0) < 0;
    }
    // Freeing the list also drops its references to the devices, so a pointer from first() or at()
    // must be used while the list is alive.
    ~DeviceList()
    {
        if (list_)
            ftdi_list_free(&list_);
    }
    // A copy would free the same list a second time.
    DeviceList(const DeviceList &) = delete;
    DeviceList &operator=(const DeviceList &) = delete;

    bool failed() const { return failed_; }
    ftdi_device_list *first() const { return list_; }

    // Walks index links from the head. With two devices, index 1 gives the second, while index 2
    // runs off the end and gives null.
    libusb_device *at(uintptr_t index) const
    {
        ftdi_device_list *node = list_;
        for (; node && index > 0; --index)
            node = node->next;
        return node ? node->dev : nullptr;
    }

    // Reads the USB product string into out, which must hold FT_DESCRIPTION_SIZE bytes. On failure
    // the text is not to be used.
    bool description(libusb_device *dev, char *out) const
    {
        out[0] = '\0';
        if (ftdi_usb_get_strings(ctx_, dev, nullptr, 0, out, FT_DESCRIPTION_SIZE, nullptr, 0) < 0)
            return false;
        out[FT_DESCRIPTION_SIZE - 1] = '\0';
        return true;
    }

private:
    ftdi_context *ctx_;
    ftdi_device_list *list_ = nullptr;
    bool failed_ = false;
};

// A plain cast without a check of its own: a null handle stays null, which is what the callers
// test for.
Adapter *adapterOf(FT_HANDLE handle)
{
    return static_cast<Adapter *>(handle);
}

// Opens the device that `pick` chooses from the devices found in a new context of its own.
template<typename Pick>
FT_STATUS openDevice(FT_HANDLE *handle, Pick pick)
{
    // Until release() hands the context to the new Adapter, every early return frees it, and
    // *handle is left unwritten.
    Context ctx = newContext();
    if (!ctx)
        return FT_IO_ERROR;
    // The kernel's serial driver gives way while the adapter is open and gets it back at close.
    ctx->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    {
        // The inner scope frees the list before the context changes owner. The open has to happen
        // inside it, while the chosen device is still referenced.
        DeviceList devices(ctx.get());
        libusb_device *dev = devices.failed() ? nullptr : pick(devices);
        if (!dev)
            return FT_DEVICE_NOT_FOUND;
        if (ftdi_usb_open_dev(ctx.get(), dev) < 0)
            return FT_IO_ERROR;
    }
    *handle = new Adapter{ctx.release()};
    return FT_OK;
}

// libftdi reports errors as negative numbers; zero and positive results both count as success.
FT_STATUS result(int libftdiResult)
{
    return libftdiResult < 0 ? FT_IO_ERROR : FT_OK;
}

} // namespace

extern "C" {

// The flags decide what the arguments mean: a count is written through arg1, or arg1 itself
// carries an index and arg2 receives the text. Each call searches the bus anew, so an index holds
// only while the set of adapters stays the same.
FT_STATUS FT_ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    Context ctx = newContext();
    // Declared after the context and so destroyed before it, as the list requires.
    DeviceList devices(ctx.get());
    if (devices.failed())
        return FT_IO_ERROR;
    if (flags == FT_LIST_NUMBER_ONLY) {
        if (!arg1)
            return FT_INVALID_PARAMETER;
        uint32_t count = 0;
        for (ftdi_device_list *node = devices.first(); node; node = node->next)
            ++count;
        *static_cast<uint32_t *>(arg1) = count;
        return FT_OK;
    }
    if (flags == (FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION)) {
        if (!arg2)
            return FT_INVALID_PARAMETER;
        // The index travels in the pointer value itself; arg1 is not dereferenced here.
        libusb_device *dev = devices.at(reinterpret_cast<uintptr_t>(arg1));
        if (!dev)
            return FT_DEVICE_NOT_FOUND;
        return devices.description(dev, static_cast<char *>(arg2)) ? FT_OK : FT_IO_ERROR;
    }
    return FT_INVALID_PARAMETER;
}

// Counts through a fresh search just as the listing by index does, so a listed index opens the
// same adapter if nothing was plugged or unplugged in between.
FT_STATUS FT_Open(int deviceIndex, FT_HANDLE *handle)
{
    if (deviceIndex < 0 || !handle)
        return FT_INVALID_PARAMETER;
    return openDevice(
        handle, [deviceIndex](const DeviceList &devices) { return devices.at(static_cast<uintptr_t>(deviceIndex)); });
}

// Needs the exact, case-sensitive description. When several adapters share it, the first one found
// is opened.
FT_STATUS FT_OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle)
{
    if (flags != FT_OPEN_BY_DESCRIPTION || !arg || !handle)
        return FT_INVALID_PARAMETER;
    const char *wanted = static_cast<const char *>(arg);
    return openDevice(handle, [wanted](const DeviceList &devices) -> libusb_device * {
        char description[FT_DESCRIPTION_SIZE];
        for (ftdi_device_list *node = devices.first(); node; node = node->next) {
            // An adapter whose strings cannot be read is passed over, so it does not keep a later
            // match from being found.
            if (devices.description(node->dev, description) && std::strcmp(description, wanted) == 0)
                return node->dev;
        }
        return nullptr;
    });
}

// The handle is dead after this call even when closing reports an error, since the context and the
// Adapter are freed either way.
FT_STATUS FT_Close(FT_HANDLE handle)
{
    Adapter *adapter = adapterOf(handle);
    if (!adapter)
        return FT_INVALID_HANDLE;
    const int closed = ftdi_usb_close(adapter->ctx);
    ftdi_free(adapter->ctx);
    delete adapter;
    return result(closed);
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle)
{
    return adapterOf(handle) ? result(ftdi_usb_reset(adapterOf(handle)->ctx)) : FT_INVALID_HANDLE;
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baudRate)
{
    if (!adapterOf(handle))
        return FT_INVALID_HANDLE;
    // libftdi takes the rate as an int, and a larger value would turn negative in the cast.
    if (baudRate > INT32_MAX)
        return FT_INVALID_PARAMETER;
    return result(ftdi_set_baudrate(adapterOf(handle)->ctx, static_cast<int>(baudRate)));
}

// libftdi accepts 1 to 255 ms, so 0 comes back as FT_IO_ERROR.
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds)
{
    return adapterOf(handle) ? result(ftdi_set_latency_timer(adapterOf(handle)->ctx, milliseconds)) : FT_INVALID_HANDLE;
}

// Only "no flow control" is supported, which is why the XON and XOFF characters are ignored.
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, uint16_t flow, uint8_t, uint8_t)
{
    if (!adapterOf(handle))
        return FT_INVALID_HANDLE;
    if (flow != FT_FLOW_NONE)
        return FT_INVALID_PARAMETER;
    return result(ftdi_setflowctrl(adapterOf(handle)->ctx, SIO_DISABLE_FLOW_CTRL));
}

// Accepts 8 data bits, 1 stop bit and no parity; any other combination is refused before the
// device is touched.
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity)
{
    if (!adapterOf(handle))
        return FT_INVALID_HANDLE;
    if (wordLength != FT_BITS_8 || stopBits != FT_STOP_BITS_1 || parity != FT_PARITY_NONE)
        return FT_INVALID_PARAMETER;
    return result(ftdi_set_line_property(adapterOf(handle)->ctx, BITS_8, STOP_BIT_1, NONE));
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeoutMs, uint32_t writeTimeoutMs)
{
    Adapter *adapter = adapterOf(handle);
    if (!adapter)
        return FT_INVALID_HANDLE;
    // Both values are checked before either is stored, so a refused call leaves the former
    // timeouts in force.
    if (readTimeoutMs > INT32_MAX || writeTimeoutMs > INT32_MAX)
        return FT_INVALID_PARAMETER;
    adapter->readTimeoutMs = readTimeoutMs;
    // One USB transfer never outlasts the read timeout; FT_Read loops over them.
    adapter->ctx->usb_read_timeout = static_cast<int>(readTimeoutMs);
    // Bounds each USB transfer of a write, not the whole FT_Write call.
    adapter->ctx->usb_write_timeout = static_cast<int>(writeTimeoutMs);
    return FT_OK;
}

// The two directions are independent bits and input goes first: if dropping it fails, the output
// is not touched. A mask with neither bit does nothing and succeeds.
FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask)
{
    Adapter *adapter = adapterOf(handle);
    if (!adapter)
        return FT_INVALID_HANDLE;
    if ((mask & FT_PURGE_RX) && ftdi_tciflush(adapter->ctx) < 0)
        return FT_IO_ERROR;
    if ((mask & FT_PURGE_TX) && ftdi_tcoflush(adapter->ctx) < 0)
        return FT_IO_ERROR;
    return FT_OK;
}

// Collects bytes until count is reached or the read timeout has passed. Running out of time is not
// an error: the result is FT_OK with *bytesRead below count, so callers must compare the two.
FT_STATUS FT_Read(FT_HANDLE handle, void *buffer, uint32_t count, uint32_t *bytesRead)
{
    Adapter *adapter = adapterOf(handle);
    if (!adapter || !bytesRead)
        return adapter ? FT_INVALID_PARAMETER : FT_INVALID_HANDLE;
    if (count > INT32_MAX)
        return FT_INVALID_PARAMETER;
    auto *out = static_cast<unsigned char *>(buffer);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(adapter->readTimeoutMs);
    uint32_t got = 0;
    // The chip answers every bulk read within its latency time, so this loop does not spin.
    while (got < count) {
        // May return 0 when nothing has arrived yet. For a count of 10, reads of 4, 0 and 6 bytes
        // fill the buffer in three rounds.
        const int n = ftdi_read_data(adapter->ctx, out + got, static_cast<int>(count - got));
        if (n < 0) {
            *bytesRead = got;
            return FT_IO_ERROR;
        }
        got += static_cast<uint32_t>(n);
        // Tested after the read, so at least one read is made however short the timeout, and a
        // complete answer is never given up for being late.
        if (got < count && std::chrono::steady_clock::now() >= deadline)
            break;
    }
    *bytesRead = got;
    return FT_OK;
}

// On an error *bytesWritten is 0 even if earlier transfers of the same call went out, so 0 does
// not prove that the line stayed silent.
FT_STATUS FT_Write(FT_HANDLE handle, const void *buffer, uint32_t count, uint32_t *bytesWritten)
{
    Adapter *adapter = adapterOf(handle);
    if (!adapter || !bytesWritten)
        return adapter ? FT_INVALID_PARAMETER : FT_INVALID_HANDLE;
    if (count > INT32_MAX)
        return FT_INVALID_PARAMETER;
    const int n = ftdi_write_data(adapter->ctx, static_cast<const unsigned char *>(buffer), static_cast<int>(count));
    *bytesWritten = n < 0 ? 0 : static_cast<uint32_t>(n);
    return n < 0 ? FT_IO_ERROR : FT_OK;
}

} // extern "C"
