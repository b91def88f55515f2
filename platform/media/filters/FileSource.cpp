#include "platform/media/filters/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/media/filters/FilterInternal.h"
#include "platform/win/TextConversion.h"

namespace {

// A file descriptor with one owner.
class UniqueFd {
public:
    UniqueFd() = default;
    ~UniqueFd() { Reset(-1); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    void Reset(int fd)
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

// Opens `path` for reading only when it is a regular file, or a link to one. Anything else must
// fail at once: opening a FIFO waits for a writer, a device may block or never end, a folder
// cannot be read. The open never waits (O_NONBLOCK, dropped again once the file is known to be
// regular), and the type is taken from the opened descriptor, so a path swapped between a check
// and the open cannot slip through.
HRESULT OpenRegularFile(const std::string& path, UniqueFd& file, LONGLONG& length)
{
    file.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return errno == ENOENT || errno == ENOTDIR ? HRESULT_FILE_NOT_FOUND : E_ACCESSDENIED;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        file.Reset(-1);
        return E_INVALIDARG;
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        file.Reset(-1);
        return E_FAIL;
    }
    length = info.st_size;
    return S_OK;
}

class FileSource;

class SourcePin final : public BasePin, public IAsyncReader {
public:
    SourcePin(BaseFilter& filter, const UniqueFd& file, const LONGLONG& length)
        : BasePin(filter, PINDIR_OUTPUT, u"Output"), m_file(file), m_length(length)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override { return BasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return BasePin::AddRef(); }
    ULONG Release() override { return BasePin::Release(); }

    HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer, LONG* read) override
    {
        if (read) *read = 0;
        if (!buffer || length < 0 || position < 0) return E_INVALIDARG;
        if (m_file.get() < 0) return VFW_E_WRONG_STATE;
        LONG done = 0;
        while (done < length) {
            const ssize_t got = ::pread(m_file.get(), buffer + done, static_cast<size_t>(length - done), position + done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return E_FAIL;
            if (got == 0) break;
            done += static_cast<LONG>(got);
        }
        if (read) *read = done;
        return done == length ? S_OK : S_FALSE;
    }

    HRESULT Length(LONGLONG* total, LONGLONG* available) override
    {
        if (!total || !available) return E_POINTER;
        *total = *available = m_length;
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const MediaType& type) override
    {
        return type.majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    bool GetMediaType(int index, MediaType* type) override
    {
        if (index != 0 || m_file.get() < 0) return false;
        *type = MediaType();
        type->majortype = MEDIATYPE_Stream;
        return true;
    }
    void* FindInterface(REFIID iid) override
    {
        return iid == IID_IAsyncReader ? static_cast<IAsyncReader*>(this) : nullptr;
    }

private:
    const UniqueFd& m_file;
    const LONGLONG& m_length;
};

class FileSource final : public ComObject<FileSource, BaseFilter, IFileSourceFilter> {
public:
    FileSource() : ComObject(std::in_place, CLSID_AsyncReader) { AddPin(std::make_unique<SourcePin>(*this, m_file, m_length)); }

    void* FindInterface(REFIID iid)
    {
        if (iid == IID_IBaseFilter) return static_cast<IBaseFilter*>(this);
        if (iid == IID_IFileSourceFilter) return static_cast<IFileSourceFilter*>(this);
        return nullptr;
    }

    HRESULT Load(LPCWSTR fileName, const MediaType*) override
    {
        if (!fileName) return E_POINTER;
        if (m_file.get() >= 0) return E_UNEXPECTED;
        // The path comes back to the bytes it was made of, through the same code page.
        const int bytes = WideCharToMultiByte(CP_ACP, 0, fileName, -1, nullptr, 0, nullptr, nullptr);
        if (bytes <= 1) return E_INVALIDARG;
        std::string path(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_ACP, 0, fileName, -1, path.data(), bytes, nullptr, nullptr);
        UniqueFd file;
        const HRESULT hr = OpenRegularFile(path, file, m_length);
        if (FAILED(hr)) return hr;
        m_file.Reset(file.Release());
        return S_OK;
    }

private:
    friend class ComObject<FileSource, BaseFilter, IFileSourceFilter>;
    ~FileSource() override = default;

    UniqueFd m_file;  // read by the pin, from any thread once loaded
    LONGLONG m_length = 0;
};

}  // namespace

HRESULT CreateFileSource(REFIID iid, void** object)
{
    return HandOut(new FileSource, iid, object);
}
