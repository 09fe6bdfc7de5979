// The large-text worker: answers each call (largeTextCalls.ts) through the channel the page lent it.
import { lentChannelOf, type LentChannel } from "./lentChannel";
import { answerTextCall, type TextAnswer, type TextCall } from "./largeTextCalls";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<unknown>) => void) | null;
  postMessage(answer: TextAnswer & { id: number }): void;
};

let channel: LentChannel | undefined;

scope.onmessage = async (event) => {
  const lent = lentChannelOf(event.data);
  if (lent) {
    channel = lent;
    return;
  }
  const { id, call } = event.data as { id: number; call: TextCall };
  const answer = channel ? await answerTextCall(channel, call) : { error: "The worker has no channel." };
  scope.postMessage({ id, ...answer });
};
