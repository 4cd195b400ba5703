// The parts of the private folder that are the same on every system.
#include "platform/PrivateFolder.h"

#include <utility>

namespace sp {

PrivateFolder::Replacement::Replacement(const PrivateFolder& folder, std::string name)
    : m_folder(&folder), m_name(std::move(name))
{
}

PrivateFolder::Replacement::Replacement(Replacement&& other) noexcept
    : m_folder(other.m_folder), m_name(std::move(other.m_name)), m_temp(std::exchange(other.m_temp, {})),
      m_fd(std::exchange(other.m_fd, -1))
{
}

PrivateFolder::Replacement::~Replacement()
{
    abandon();
}

void PrivateFolder::replaceFile(const std::string& name, std::string_view bytes) const
{
    Replacement file = beginReplacement(name);
    file.write(bytes);
    file.commit();
}

} // namespace sp
