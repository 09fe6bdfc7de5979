// Test harness: a database tab's session plugged into a shell's screen contract, as the tab's
// screen plugs it in when shown, with its file read.
import { errorText } from "../../foundation/host";
import type { DatabaseTab } from "../model/databaseTabs";
import { DatabaseTabSession, type DatabaseTabContract } from "../tab/databaseTabSession";

export async function showDatabaseTab(
  contract: DatabaseTabContract,
  tab: DatabaseTab,
  describeError: (error: unknown) => string = errorText,
): Promise<DatabaseTabSession> {
  const session = new DatabaseTabSession({ ...contract, tab, describeError });
  session.plugIn();
  await session.load();
  return session;
}
