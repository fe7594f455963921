/*
 * Reads many data files in turn. A carryOn callback can cancel between files, and a file that
 * cannot be read becomes a failure rather than stopping the run. The files that were read are then
 * stably sorted by the stamp of their first record.
 */
#include "DataFileSet.h"

#include "Translation.h"

#include <algorithm>

namespace {

bool FirstReadingEarlier(const TNamedDataFile& a, const TNamedDataFile& b)
{
    const QList<TDataRecord>& p = a.Data.Records;
    const QList<TDataRecord>& q = b.Data.Records;
    return !p.isEmpty() && (q.isEmpty() || StampedBefore(p.first().Stamp, q.first().Stamp));
}

} // namespace

QString TDataFileFailure::Message() const
{
    return Tr("The data file %1 could not be read:\n%2").arg(FileName, Reason);
}

TDataFileSet ReadDataFiles(const QStringList& fileNames, const std::function<bool(qsizetype done)>& carryOn)
{
    TDataFileSet read;
    // The loop runs once past the last index so that carryOn also hears the final count.
    for (qsizetype done = 0; done <= fileNames.size(); ++done) {
        if (carryOn && !carryOn(done)) {
            read.Cancelled = true;
            break;
        }
        if (done == fileNames.size())
            break;
        try {
            read.Files.append({fileNames[done], ReadDataFileAt(fileNames[done])});
        } catch (const EDataFileError& e) {
            read.Failures.append({fileNames[done], e.Message()});
        }
    }
    // A stable sort keeps the given order among files with equal first stamps and among files
    // without records, which FirstReadingEarlier puts last.
    std::stable_sort(read.Files.begin(), read.Files.end(), FirstReadingEarlier);
    return read;
}
