// The fake host's batch reads as a test watches them: the paths asked for, and a read held back.
import { fakeServices } from "../../foundation/testing/fakeProject";

/** Every path the batch reads asked for, in order. */
export const askedPaths = () => fakeServices.readProjectValues.mock.calls.flatMap((call) => call[1]);

/** Holds the batch reads that ask for `path` until released. */
export function holdValuesOf(path: string): () => void {
  let release!: () => void;
  const held = new Promise<void>((resolve) => (release = resolve));
  const read = fakeServices.readProjectValues.getMockImplementation()!;
  fakeServices.readProjectValues.mockImplementation(async (project, paths, leaveOut) => {
    if (paths.includes(path)) await held;
    return read(project, paths, leaveOut);
  });
  return () => {
    release();
    fakeServices.readProjectValues.mockImplementation(read);
  };
}
