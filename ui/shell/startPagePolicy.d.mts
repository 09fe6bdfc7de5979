/** The policy for a page whose inline scripts are `inlineScripts`. */
export function startPagePolicy(inlineScripts: readonly string[]): Promise<string>;

/** The built start page with its policy as the first element of its head, before any script. */
export function withStartPagePolicy(html: string): Promise<string>;
