// Loaded into pelto-fileserver by a test (LD_PRELOAD): the server reads its folders as a user that
// may not override their modes, whoever runs it, so that a folder made unreadable (chmod 000) is
// one even to a server run by root. The rights to pass over a file's mode go from the process as
// it loads, before it starts any thread.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace {

__attribute__((constructor)) void DropTheRightToReadEveryFolder()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[right / 32].effective &= ~(1u << (right % 32));
        data[right / 32].permitted &= ~(1u << (right % 32));
        data[right / 32].inheritable &= ~(1u << (right % 32));
    }
    syscall(SYS_capset, &header, data);
}

} // namespace
