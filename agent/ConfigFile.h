#pragma once

#include "Exception.h"

class TAgentSettings;
class TProfile;

// The five sections of an agent configuration file, one per page.
enum TCfgSection { csMyIp, csSnmp, csCommunities, csTraps, csZiz };

// A configuration file that cannot be read or written as a whole.
class ECfgFile : public Exception {
public:
    using Exception::Exception;
};

// Agent configuration files (.cfg): the fields of the pages IP, SNMP,
// Communities, Traps and ZIZ under their section and key names, a default
// for every missing key. Reading only fills fields; nothing goes to the agent.
namespace ConfigFile {

// Reads one section of ini.IniFileName into its page's fields. A missing file
// changes nothing; one that cannot be read or is too large throws ECfgFile
// before any field changes. A flag whose value is empty stops the section
// with ECfgFile; the keys read before it keep their values.
void ReadSection(TProfile& ini, TCfgSection section, TAgentSettings& settings);
// Writes all five sections from the fields into the file's text and
// replaces the file with it in one step. Throws ECfgFile, the file as it was,
// when it cannot be read or written.
void Write(TProfile& ini, const TAgentSettings& settings);

} // namespace ConfigFile
