// Typing into a field of the page, one keystroke a frame, and the figures it prints.
import { aim, median, ms } from "./figures.mjs";

export const KEYSTROKE_AIM_MS = 16;

// In the page: the script time of each keystroke into a field, and the time to the next frame.
// A text field gets a letter more each time, a number field a new number. Returns the last text.
export async function typingTimes(page, testId, count = 40) {
  return page.evaluate(
    async ({ testId, count }) => {
      const input = document.querySelector(`[data-testid="${testId}"]`);
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const script = [];
      const total = [];
      let text = input.value;
      for (let i = 0; i < count; i++) {
        await frame();
        text = input.type === "number" ? String(100 + i) : text + String.fromCharCode(97 + (i % 26));
        const start = performance.now();
        setValue.call(input, text);
        input.dispatchEvent(new Event("input", { bubbles: true }));
        script.push(performance.now() - start);
        await frame();
        total.push(performance.now() - start);
      }
      if (document.querySelector(`[data-testid="${testId}"]`).value !== text)
        throw new Error(`${testId} does not show the typed text`);
      return { script, total, text };
    },
    { testId, count },
  );
}

export function reportKeystrokes(name, { script, total }) {
  console.log(
    `${name}: script median ${ms(median(script))}, max ${ms(Math.max(...script))}; to next frame median ${ms(median(total))} (aim: under ${KEYSTROKE_AIM_MS} ms of script)${aim(median(script), KEYSTROKE_AIM_MS)}`,
  );
}
