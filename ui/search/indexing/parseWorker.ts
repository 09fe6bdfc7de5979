// A reading worker of the search index: answers the page's jobs (workerJobs.ts), reading and
// writing files through the channel the page lent it.
import { invokeLent, invokeLentJsonText, lentChannelOf } from "../../foundation/host/lentChannel";
import { valuesCall } from "../../foundation/host/values/hostValues";
import { readLentFile } from "./lentFileBody";
import { fallbackAnswer, workerJobs, type WorkerAnswer, type WorkerRequest } from "./workerJobs";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<WorkerRequest | unknown>) => void) | null;
  postMessage(answer: WorkerAnswer): void;
};

let reply = workerJobs(undefined);

scope.onmessage = async (event) => {
  const channel = lentChannelOf(event.data);
  if (channel) {
    reply = workerJobs({
      read: (projectPath, relativePath) => readLentFile(channel, projectPath, relativePath),
      write: (projectPath, relativePath, content) =>
        invokeLent(channel, "write_project_file", { projectPath, relativePath, content }),
      values: (projectPath, relativePaths, leaveOutRootKeys) =>
        invokeLentJsonText(channel, "read_project_values", valuesCall(projectPath, relativePaths, leaveOutRootKeys)),
    });
    return;
  }
  const answer = await reply(event.data as WorkerRequest);
  try {
    scope.postMessage(answer);
  } catch {
    scope.postMessage(fallbackAnswer(answer));
  }
};
